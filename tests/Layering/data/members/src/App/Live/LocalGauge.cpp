namespace qelvane {
namespace {

// A Gauge of this file's own, not Model's.
struct Gauge {
    int value() const;
};

int Gauge::value() const { return 2; }

} // namespace
} // namespace qelvane
