#pragma once

#include "Core/Runtime/MainLoop.h"

#include <memory>
#include <utility>

namespace qelvane {

// Makes a shared object of a main-thread type whose destructor always runs on the loop's thread, even
// when a worker drops the last reference (a result callback holding a store, say). The loop must
// outlive the object.
template<class T, class... Args>
std::shared_ptr<T> makeLoopBound(MainLoop& loop, Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [&loop](T* object) {
        if (loop.isLoopThread())
            delete object;
        else
            loop.post([object] { delete object; });
    });
}

} // namespace qelvane
