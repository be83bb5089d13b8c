#pragma once

#include "UI/Screens/Header/HeaderView.h"
