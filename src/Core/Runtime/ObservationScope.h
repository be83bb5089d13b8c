#pragma once

namespace qelvane::detail {

struct Scope;

// The innermost observation tracking scope of the calling thread (null outside any), and a way to set it:
// for a thread that acts for another while that one waits (ThreadLoan). Returns the scope it replaces.
Scope* observationScope();
Scope* exchangeObservationScope(Scope* scope);

} // namespace qelvane::detail
