#include "UI/Screens/Common/CardAvailabilityProbe.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Stack.h"
#include "UI/Screens/AppModelKey.h"

namespace qelvane {

using namespace views;

View CardAvailabilityProbe::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const CardAvailability now = model ? CardAvailability(model->metrics()) : CardAvailability();
    // Takes the space it is given and draws nothing.
    return Spacer(0)
        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity})
        .allowsHitTesting(false)
        .accessibilityHidden()
        .onAppear([report = report, now] { report(now); })
        .onChange(now, [report = report](const CardAvailability&, const CardAvailability& value) { report(value); });
}

} // namespace qelvane
