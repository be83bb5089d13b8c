#pragma once

#include <memory>
#include <string_view>

namespace qelvane {

// Orders names the way a file manager does: case-insensitive, numbers by value ("Disk 9" before
// "Disk 10"), accents after their plain letters. Built on ICU's root collation with numeric ordering.
class NaturalOrder {
public:
    NaturalOrder();
    ~NaturalOrder();
    NaturalOrder(const NaturalOrder&) = delete;
    NaturalOrder& operator=(const NaturalOrder&) = delete;

    // Negative, zero or positive, as a comes before, with or after b. Without a collator (ICU failed
    // to load its data) the bytes are compared.
    int compare(std::string_view a, std::string_view b) const;
    bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    struct Collator;
    std::unique_ptr<Collator> m_collator;
};

} // namespace qelvane
