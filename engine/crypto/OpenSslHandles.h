#pragma once
#include <openssl/evp.h>

#include <memory>

// Owning handles of OpenSSL contexts: every way out of a function frees them.
struct EvpCipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct EvpMdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using EvpCipherContext = std::unique_ptr<EVP_CIPHER_CTX, EvpCipherContextDeleter>;
using EvpMdContext = std::unique_ptr<EVP_MD_CTX, EvpMdContextDeleter>;

inline EvpCipherContext MakeCipherContext() {
    return EvpCipherContext(EVP_CIPHER_CTX_new());
}
inline EvpMdContext MakeMdContext() {
    return EvpMdContext(EVP_MD_CTX_new());
}
