#include "UI/Screens/Root/PanelRootView.h"
