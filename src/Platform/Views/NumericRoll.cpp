#include "Platform/Views/ContentTransition.h"
#include "Platform/Views/View.h"

namespace qelvane::views {

View View::contentTransition(ContentTransition transition) const { return environment<ContentTransitionKey>(transition); }

} // namespace qelvane::views
