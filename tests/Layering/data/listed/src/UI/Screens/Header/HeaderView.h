#pragma once

#include "UI/Screens/Common/PanelBackground.h"
