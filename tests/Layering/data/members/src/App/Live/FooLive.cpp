#include "Model/Foo.h"

#include <functional>
#include <string_view>

namespace qelvane {

// A text whose bracket stays open, and a macro's lines: the lines after them are still read.
constexpr std::string_view kBroken = R"({"ledger": [ {"amount": oops)";
#define QELVANE_TWICE(x) \
    (x) + (x)

Foo Foo::live() { return {}; }

Foo::~Foo() = default;

bool
Foo::operator==(const Foo& other) const
{
    return name() == other.name();
}

int Foo::s_count = 0;

struct Foo::Impl {
    int size = 0;
};

template <typename T>
T Box<T>::open() const
{
    return {};
}

// Calls, not definitions.
static const auto kLive = Foo::live();
Foo copy(Foo::live());

} // namespace qelvane

// Of a name no header here declares: skipped.
std::size_t std::hash<qelvane::Foo>::operator()(const qelvane::Foo&) const noexcept { return 0; }
