#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Details/DetailBlocks.h"
