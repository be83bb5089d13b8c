#pragma once

#include <string>

namespace qelvane {

struct Foo {
    struct Part {
        int end() const;
    };

    struct Impl;

    Foo();
    ~Foo();
    static Foo live();
    std::string name() const;
    bool operator==(const Foo& other) const;
    static int s_count;
};

template <typename T>
class Box {
public:
    T open() const;
};

class Gauge {
public:
    int value() const;
};

} // namespace qelvane
