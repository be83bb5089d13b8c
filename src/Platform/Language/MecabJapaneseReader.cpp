#include "Platform/Language/MecabJapaneseReader.h"

#include "Platform/Language/IcuTransliteration.h"

#include "Core/Util/SharedLibrary.h"

#include <mecab.h>

#include <memory>
#include <optional>

namespace qelvane {
namespace {

// libmecab, opened by the first reading rather than linked: only a place search needs it.
struct Mecab {
    decltype(&::mecab_model_new2) newModel = nullptr;
    decltype(&::mecab_model_new_tagger) newTagger = nullptr;
    decltype(&::mecab_model_new_lattice) newLattice = nullptr;
    decltype(&::mecab_destroy) destroyTagger = nullptr;
    decltype(&::mecab_lattice_destroy) destroyLattice = nullptr;
    decltype(&::mecab_lattice_set_sentence) setSentence = nullptr;
    decltype(&::mecab_parse_lattice) parse = nullptr;
    decltype(&::mecab_lattice_get_bos_node) firstNode = nullptr;
    mecab_model_t* model = nullptr; // the dictionary, loaded once and kept
};

// Nullptr without MeCab or a dictionary. Each call makes its own tagger and lattice from the one model.
const Mecab* sharedMecab()
{
    static const std::optional<Mecab> mecab = []() -> std::optional<Mecab> {
        const SharedLibrary* library = SharedLibrary::open("libmecab.so.2");
        Mecab m;
        if (!library || !library->bind(m.newModel, "mecab_model_new2") ||
            !library->bind(m.newTagger, "mecab_model_new_tagger") ||
            !library->bind(m.newLattice, "mecab_model_new_lattice") ||
            !library->bind(m.destroyTagger, "mecab_destroy") ||
            !library->bind(m.destroyLattice, "mecab_lattice_destroy") ||
            !library->bind(m.setSentence, "mecab_lattice_set_sentence") ||
            !library->bind(m.parse, "mecab_parse_lattice") || !library->bind(m.firstNode, "mecab_lattice_get_bos_node"))
            return std::nullopt;
        m.model = m.newModel("");
        if (!m.model)
            return std::nullopt;
        return m;
    }();
    return mecab ? &*mecab : nullptr;
}

// Field `index` of a comma-separated feature string, or empty.
std::string_view field(std::string_view features, int index)
{
    for (int i = 0; i < index; ++i) {
        const auto comma = features.find(',');
        if (comma == std::string_view::npos)
            return {};
        features.remove_prefix(comma + 1);
    }
    return features.substr(0, features.find(','));
}

} // namespace

bool MecabJapaneseReader::isAvailable() { return sharedMecab() != nullptr; }

std::vector<JapaneseReader::Word> MecabJapaneseReader::words(std::string_view text) const
{
    std::vector<Word> words;
    const Mecab* mecab = sharedMecab();
    if (!mecab || text.empty())
        return words;
    const std::unique_ptr<mecab_t, decltype(&::mecab_destroy)> tagger(mecab->newTagger(mecab->model),
                                                                      mecab->destroyTagger);
    const std::unique_ptr<mecab_lattice_t, decltype(&::mecab_lattice_destroy)> lattice(mecab->newLattice(mecab->model),
                                                                                       mecab->destroyLattice);
    if (!tagger || !lattice)
        return words;
    // The lattice keeps a pointer to the text, which lives until the nodes are read.
    const std::string input(text);
    mecab->setSentence(lattice.get(), input.c_str());
    if (!mecab->parse(tagger.get(), lattice.get()))
        return words;
    const IcuTransliteration transforms;
    for (const mecab_node_t* node = mecab->firstNode(lattice.get()); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        Word word;
        word.text.assign(node->surface, node->length);
        const std::string_view reading = field(node->feature ? node->feature : "", 7);
        if (!reading.empty() && reading != "*")
            word.latin = transforms.katakanaToLatin(reading);
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace qelvane
