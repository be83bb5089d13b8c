#pragma once

#include "Toolkit/Layers/LayerAnimation.h"
#include "Toolkit/Layers/LayerProperty.h"
#include "Toolkit/Layers/LayerValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane::layers {

// An animation of one property, named by its key path. Additive animations add their value to the
// value beneath them (the model with the animations added before them) instead of replacing it.
class PropertyAnimation : public LayerAnimation {
public:
    const std::string& keyPath() const { return m_keyPath; }
    // None for a key path no layer property answers to: such an animation changes nothing.
    std::optional<LayerProperty> property() const { return m_property; }

    bool additive = false;

protected:
    explicit PropertyAnimation(std::string_view keyPath) : m_keyPath(keyPath), m_property(parseKeyPath(keyPath)) {}

    void applySample(LayerProperties& props, const TimingSample& sample) const final;
    // The animation's own value for the sample; `base` is the value beneath it.
    virtual LayerValue valueAt(const TimingSample& sample, const LayerValue& base) const = 0;

private:
    std::string m_keyPath;
    std::optional<LayerProperty> m_property;
};

} // namespace qelvane::layers
