#include "Model/Foo.h"

namespace qelvane {

// Defined beside their declarations: nothing to report.
Foo::Foo() = default;
std::string Foo::name() const { return "foo"; }
int Foo::Part::end() const { return 0; }
int Gauge::value() const { return 1; }

} // namespace qelvane
