#include "UI/Screens/Shop/Haptics.h"
