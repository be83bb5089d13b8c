#include "Platform/Update/Ed25519Verifier.h"

#include "Core/Util/SharedLibrary.h"

#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace qelvane {

namespace {

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard base64 with its padding; absent for anything else. Written out rather than OpenSSL's, so the
// key's check at launch does not open libcrypto.
std::optional<std::vector<unsigned char>> decodedBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4096)
        return std::nullopt;
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const int value = sextet(text[i]);
        if (value < 0)
            return std::nullopt;
        bits = bits << 6 | std::uint32_t(value);
        if (i % 4 == 3) {
            bytes.push_back(static_cast<unsigned char>(bits >> 16));
            bytes.push_back(static_cast<unsigned char>(bits >> 8));
            bytes.push_back(static_cast<unsigned char>(bits));
        }
    }
    if (padding == 2) {
        if ((bits & 0xF) != 0)
            return std::nullopt; // bits the padding drops must be zero
        bytes.push_back(static_cast<unsigned char>(bits >> 4));
    } else if (padding == 1) {
        if ((bits & 0x3) != 0)
            return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(bits >> 10));
        bytes.push_back(static_cast<unsigned char>(bits >> 2));
    }
    return bytes;
}

// libcrypto, opened for the first check rather than linked: only an update needs it.
struct Crypto {
    decltype(&::EVP_PKEY_new_raw_public_key) newRawPublicKey;
    decltype(&::EVP_PKEY_free) freeKey;
    decltype(&::EVP_MD_CTX_new) newContext;
    decltype(&::EVP_MD_CTX_free) freeContext;
    decltype(&::EVP_DigestVerifyInit) verifyInit;
    decltype(&::EVP_DigestVerify) verify;

    static const Crypto* load()
    {
        static const std::optional<Crypto> crypto = []() -> std::optional<Crypto> {
            const SharedLibrary* library = SharedLibrary::open("libcrypto.so.3");
            Crypto c;
            if (library && library->bind(c.newRawPublicKey, "EVP_PKEY_new_raw_public_key") &&
                library->bind(c.freeKey, "EVP_PKEY_free") && library->bind(c.newContext, "EVP_MD_CTX_new") &&
                library->bind(c.freeContext, "EVP_MD_CTX_free") &&
                library->bind(c.verifyInit, "EVP_DigestVerifyInit") && library->bind(c.verify, "EVP_DigestVerify"))
                return c;
            return std::nullopt;
        }();
        return crypto ? &*crypto : nullptr;
    }
};

} // namespace

std::optional<Ed25519Verifier::PublicKey> Ed25519Verifier::keyFromBase64(std::string_view text)
{
    const auto bytes = decodedBase64(text);
    if (!bytes || bytes->size() != 32)
        return std::nullopt;
    PublicKey key;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

bool Ed25519Verifier::verify(const std::filesystem::path& archive, const std::string& signatureBase64) const
{
    const auto signature = decodedBase64(signatureBase64);
    if (!signature || signature->size() != 64)
        return false;
    // Ed25519 signs the whole message in one pass, so the archive is read whole (it is capped in size).
    std::ifstream in(archive, std::ios::binary);
    if (!in)
        return false;
    const std::vector<unsigned char> message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return false;
    // Without libcrypto nothing can be shown to be signed.
    const Crypto* crypto = Crypto::load();
    if (!crypto)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        crypto->newRawPublicKey(EVP_PKEY_ED25519, nullptr, m_key.data(), m_key.size()), crypto->freeKey);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(crypto->newContext(), crypto->freeContext);
    if (!key || !context || crypto->verifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return crypto->verify(context.get(), signature->data(), signature->size(), message.data(), message.size()) == 1;
}

} // namespace qelvane
