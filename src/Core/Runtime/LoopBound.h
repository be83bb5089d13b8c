#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/ThreadLoan.h"

#include <memory>
#include <utility>

namespace qelvane {

// Makes a shared object of a main-thread type whose destructor always runs on the loop's thread, even
// when a worker drops the last reference (a result callback holding a store, say), and on the loop's
// thread itself when a thread acting for it (ThreadLoan) drops it. The loop must outlive the object.
template<class T, class... Args>
std::shared_ptr<T> makeLoopBound(MainLoop& loop, Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [&loop](T* object) {
        if (loop.isLoopThread())
            ThreadLoan::runOnLender([object] { delete object; });
        else
            loop.post([object] { delete object; });
    });
}

} // namespace qelvane
