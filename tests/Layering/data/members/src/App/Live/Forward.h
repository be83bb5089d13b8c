#pragma once

namespace qelvane {

// Only names it: App does not declare Foo.
struct Foo;

} // namespace qelvane
