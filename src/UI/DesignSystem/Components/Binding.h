#pragma once

#include "Core/Runtime/Observable.h"

namespace qelvane {

// A control's two-way link to a value its caller owns. Reading inside a body rebuilds the
// control when the value changes; a choice writes it (also when it is unchanged). Equal when it
// points at the same value.
template<std::equality_comparable T>
struct Binding {
    Observable<T>* target = nullptr;

    const T& get() const { return target->get(); }
    const T& peek() const { return target->peek(); }
    void set(T value) const { target->set(std::move(value)); }

    bool operator==(const Binding&) const = default;
};

} // namespace qelvane
