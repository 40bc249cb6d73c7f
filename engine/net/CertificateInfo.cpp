/*
 * Turns an encoded X.509 certificate into a CertificateInfo with the help of OpenSSL. FromDer and
 * FromPem differ only in how they decode the input; both pass the result to Describe, which
 * collects the names and the expiry time. OpenSSL objects that must be freed sit in owning
 * pointers, while those read with get calls belong to the certificate and must not be freed here.
 */
#include "engine/net/CertificateInfo.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>

namespace {

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
using NamesPtr = std::unique_ptr<GENERAL_NAMES, decltype(&GENERAL_NAMES_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

std::string Utf8Of(const ASN1_STRING* value) {
    unsigned char* text = nullptr;
    const int length = ASN1_STRING_to_UTF8(&text, value);
    if (length < 0 || !text) return {};
    // OpenSSL allocated this buffer, so it is copied by its length and then released with
    // OPENSSL_free.
    std::string result(reinterpret_cast<char*>(text), static_cast<std::size_t>(length));
    OPENSSL_free(text);
    return result;
}

std::string SubjectText(const X509_NAME* name) {
    const BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    // Clearing the ESC_MSB flag keeps non-ASCII letters as they are instead of writing them as
    // escapes.
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return {};
    char* data = nullptr;
    // The data still belongs to the BIO and has no terminating zero, so it is copied by length
    // before the BIO goes.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string();
}

std::string CommonNameOf(const X509_NAME* name) {
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0) return {};
    return Utf8Of(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
}

std::vector<std::string> DnsNamesOf(const X509* certificate) {
    std::vector<std::string> names;
    const NamesPtr general(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)),
        &GENERAL_NAMES_free);
    if (!general) return names;
    for (int i = 0; i < sk_GENERAL_NAME_num(general.get()); ++i) {
        const GENERAL_NAME* entry = sk_GENERAL_NAME_value(general.get(), i);
        if (entry->type == GEN_DNS) names.push_back(Utf8Of(entry->d.dNSName));
    }
    return names;
}

std::optional<std::int64_t> UnixSecondsOf(const ASN1_TIME* time) {
    std::tm parts{};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1) return std::nullopt;
    // timegm reads the parts as UTC; mktime would shift them by the local time zone.
    return static_cast<std::int64_t>(timegm(&parts));
}

std::optional<CertificateInfo> Describe(const X509* certificate) {
    if (!certificate) return std::nullopt;
    const auto notAfter = UnixSecondsOf(X509_get0_notAfter(certificate));
    // An unreadable expiry time rejects the whole certificate, whereas a missing name just leaves
    // its field empty.
    if (!notAfter) return std::nullopt;
    CertificateInfo info;
    const X509_NAME* subject = X509_get_subject_name(certificate);
    info.subject = SubjectText(subject);
    info.commonName = CommonNameOf(subject);
    info.dnsNames = DnsNamesOf(certificate);
    info.notAfterUnixSeconds = *notAfter;
    return info;
}

}  // namespace

std::optional<CertificateInfo> CertificateInfo::FromDer(std::string_view der) {
    // The limit of 1048576 bytes also keeps the size within the integer types OpenSSL takes.
    if (der.empty() || der.size() > 1 << 20) return std::nullopt;
    // d2i_X509 moves the pointer it is given past what it read, hence a separate variable.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    const X509Ptr certificate(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())), &X509_free);
    return Describe(certificate.get());
}

std::optional<CertificateInfo> CertificateInfo::FromPem(std::string_view pem) {
    if (pem.empty() || pem.size() > 1 << 20) return std::nullopt;
    const BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio) return std::nullopt;
    const X509Ptr certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free);
    return Describe(certificate.get());
}

std::string CertificateInfo::NotAfterText() const {
    const std::time_t seconds = static_cast<std::time_t>(notAfterUnixSeconds);
    // A value of 0 gives "1970-01-01 00:00:00 UTC".
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}
