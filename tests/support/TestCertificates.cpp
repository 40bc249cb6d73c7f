/*
 * Builds a small certificate hierarchy with OpenSSL and writes it as PEM files into a fresh
 * temporary folder. Two authorities sign themselves, then a table of plans yields one server
 * certificate per Leaf, good ones and ones a client should refuse. Shared makes the single
 * instance on first use; any failure ends the constructor early with `ok` still false, so callers
 * can test Ok before using the files. The destructor removes the folder.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdlib.h>

#include <memory>

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Null when OpenSSL can't make the key; the constructor checks for that.
KeyPtr NewKey() {
    return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context gives the extension code both certificates, which it needs for values computed
    // from them, such as the "hash" key identifier.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    // X509_add_ext adds a copy, so the extension is freed here whether or not this succeeds.
    // Position -1 appends.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

struct Subject {
    const char* commonName;
    const char* altNames;  // null: no subject-alternative names
    bool authority;
    // Both limits count in days from now, and negative ones lie in the past: -3 and -1 make a
    // certificate that ran out yesterday.
    long notBeforeDays;
    long notAfterDays;
};

// Makes a certificate for `key`, signed by `issuerKey` under `issuer` (itself when null).
CertPtr Issue(const Subject& subject, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    CertPtr certificate(X509_new(), &X509_free);
    if (!certificate) return certificate;
    X509* cert = certificate.get();
    // The stored number is one less than the version: 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), subject.notBeforeDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), subject.notAfterDays * 86400);
    // The key must be in place before the extensions, since the subject key identifier is a hash
    // of it.
    X509_set_pubkey(cert, key);
    // This name belongs to the certificate and is edited in place, so it is not freed here.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Truck Game Tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject.commonName), -1, -1, 0);
    // A self-signed certificate is its own signer, so its subject must be complete before it is
    // copied as the issuer name.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    bool fine = true;
    if (subject.authority) {
        // Once one step fails, the && skips the rest, and the certificate is dropped below.
        fine = fine && AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        fine = fine && AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        fine = fine && AddExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
        fine = fine && AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    fine = fine && AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (subject.altNames) fine = fine && AddExtension(cert, signer, NID_subject_alt_name, subject.altNames);
    // Signing comes last because the signature covers all fields set above. X509_sign returns the
    // signature's size, or 0 on failure.
    if (!fine || X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) certificate.reset();
    return certificate;
}

bool WriteCertificate(const std::string& file, X509* certificate) {
    // The file is closed when `out` goes out of scope, so it is complete once this returns.
    const BioPtr out(BIO_new_file(file.c_str(), "w"), &BIO_free);
    return out && PEM_write_bio_X509(out.get(), certificate) == 1;
}

bool WriteKey(const std::string& file, EVP_PKEY* key) {
    const BioPtr out(BIO_new_file(file.c_str(), "w"), &BIO_free);
    // No cipher is given, so the key is written unencrypted and a server can load it without a
    // passphrase.
    return out && PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

std::string DerOf(X509* certificate) {
    unsigned char* bytes = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, and it has to go back through
    // OPENSSL_free. A failure gives an empty string.
    const int length = i2d_X509(certificate, &bytes);
    std::string der;
    if (length > 0 && bytes) der.assign(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
    OPENSSL_free(bytes);
    return der;
}

// Clients that connect by address are checked against the IP entries, not the DNS one, so both
// kinds are listed.
constexpr const char* LocalNames = "DNS:localhost,IP:127.0.0.1,IP:::1";

}  // namespace

const TestCertificates& TestCertificates::Shared() {
    // A local static is built once even when several threads call first, and is destroyed at exit.
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-ca-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer. `folder` is set only
    // after it succeeds, which keeps the destructor from removing anything else.
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;

    const KeyPtr caKey = NewKey();
    const KeyPtr otherCaKey = NewKey();
    const KeyPtr leafKey = NewKey();  // one key serves every leaf: only the certificates differ
    if (!caKey || !otherCaKey || !leafKey) return;
    const CertPtr ca = Issue({"Truck Game Test CA", nullptr, true, -1, 30}, caKey.get(), nullptr, nullptr, 1);
    const CertPtr otherCa =
        Issue({"Untrusted Test CA", nullptr, true, -1, 30}, otherCaKey.get(), nullptr, nullptr, 2);
    if (!ca || !otherCa) return;
    caFile = (folder / "ca.pem").string();
    const std::string keyFile = (folder / "leaf-key.pem").string();
    if (!WriteCertificate(caFile, ca.get()) || !WriteKey(keyFile, leafKey.get())) return;

    // One row per Leaf value before Count. A null issuer and key make Issue sign the certificate
    // with its own key.
    struct Plan {
        Leaf leaf;
        const char* file;
        Subject subject;
        X509* issuer;
        EVP_PKEY* issuerKey;
    };
    const Plan plans[] = {
        {Leaf::Localhost, "localhost.pem", {"localhost", LocalNames, false, -1, 30}, ca.get(), caKey.get()},
        {Leaf::Wildcard,
         "wildcard.pem",
         {"*.fleet.test", "DNS:*.fleet.test", false, -1, 30},
         ca.get(),
         caKey.get()},
        {Leaf::OtherHost,
         "other.pem",
         {"depot.example", "DNS:depot.example", false, -1, 30},
         ca.get(),
         caKey.get()},
        {Leaf::Expired, "expired.pem", {"localhost", LocalNames, false, -3, -1}, ca.get(), caKey.get()},
        {Leaf::SelfSigned, "self-signed.pem", {"localhost", LocalNames, false, -1, 30}, nullptr, nullptr},
        {Leaf::Untrusted,
         "untrusted.pem",
         {"localhost", LocalNames, false, -1, 30},
         otherCa.get(),
         otherCaKey.get()},
    };
    // The authorities have 1 and 2 and the leaves 10 to 15, so no two certificates share a serial
    // number.
    long serial = 10;
    for (const auto& plan : plans) {
        const CertPtr leaf = Issue(plan.subject, leafKey.get(), plan.issuer, plan.issuerKey, serial++);
        if (!leaf) return;
        Files& files = leaves[static_cast<int>(plan.leaf)];
        files.certificateFile = (folder / plan.file).string();
        files.keyFile = keyFile;
        files.der = DerOf(leaf.get());
        if (!WriteCertificate(files.certificateFile, leaf.get())) return;
    }
    // Reached only when every file was written.
    ok = true;
}

TestCertificates::~TestCertificates() {
    std::error_code ignored;
    // The error_code overload reports failures without throwing, as a destructor must not let an
    // exception out.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}
