#include "UI/Screens/Overview/Layout/FitCheck.h"

namespace qelvane {

int FitCheck::run() { return 0; }

} // namespace qelvane
