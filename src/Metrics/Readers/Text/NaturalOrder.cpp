/*
 * Compares UTF-8 names with an ICU collator that the constructor sets up once and keeps behind a
 * private struct, so the header needs no ICU types. When the setup or a single comparison reports
 * failure, compare falls back to byte order and still gives an answer.
 */
#include "Metrics/Readers/Text/NaturalOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

namespace qelvane {

struct NaturalOrder::Collator {
    std::unique_ptr<icu::Collator> collator;
};

// A failed setup leaves only the inner pointer null; m_collator itself is set, which is why
// compare may follow it unchecked.
NaturalOrder::NaturalOrder() : m_collator(std::make_unique<Collator>())
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !collator)
        return;
    // Secondary strength: accents count, case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_SUCCESS(status))
        m_collator->collator = std::move(collator);
}

NaturalOrder::~NaturalOrder() = default;

int NaturalOrder::compare(std::string_view a, std::string_view b) const
{
    if (m_collator->collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = m_collator->collator->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status))
            return result;
    }
    return a.compare(b);
}

} // namespace qelvane
