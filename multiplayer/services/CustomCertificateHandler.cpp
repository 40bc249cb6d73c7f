/*
 * Decides whether a server's leaf certificate is unexpired and names the expected host.
 * ValidateCertificate decodes the DER bytes, compares the expiry with the system clock and hands
 * the names to ValidateDomain, which tries them one by one through IsDomainMatch. DomainList
 * gathers the same names, trimmed in the same way, without judging them.
 */
#include "multiplayer/services/CustomCertificateHandler.h"

#include "engine/net/CertificateInfo.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace Orvex::MP {

namespace {
// Folds only ASCII A-Z, independent of the locale; other bytes must be equal as they are.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Text made of nothing but blanks comes back empty, which the callers skip as no name.
std::string Trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::size_t Labels(std::string_view name) {
    return static_cast<std::size_t>(std::count(name.begin(), name.end(), '.')) + 1;
}
}  // namespace

// For "*.a.b" the rest is "a.b". Target "x.a.b" has the tail ".a.b" and the label "x", so it
// matches; "x.y.a.b" fails because its label "x.y" holds a dot, and "a.b" fails because it is
// shorter than the rest plus a one-letter label and a dot.
bool CustomCertificateHandler::IsDomainMatch(std::string_view target, std::string_view certDomain) {
    if (certDomain.starts_with("*.")) {
        const std::string_view rest = certDomain.substr(2);
        if (rest.empty() || target.size() < rest.size() + 2) return false;
        const std::string_view tail = target.substr(target.size() - rest.size() - 1);
        if (tail[0] != '.' || !EqualNoCase(tail.substr(1), rest)) return false;
        const std::string_view label = target.substr(0, target.size() - rest.size() - 1);
        return !label.empty() && label.find('.') == std::string_view::npos &&
               Labels(target) == Labels(rest) + 1;
    }
    return !certDomain.empty() && EqualNoCase(target, certDomain);
}

bool CustomCertificateHandler::ValidateDomain(const CertificateInfo& certificate) const {
    for (const std::string& name : certificate.dnsNames) {
        const std::string piece = Trimmed(name);
        if (!piece.empty() && IsDomainMatch(targetDomain, piece)) return true;
    }
    const std::string commonName = Trimmed(certificate.commonName);
    return !commonName.empty() && IsDomainMatch(targetDomain, commonName);
}

// Duplicates are found after trimming but with regard to case, so "A.b" and "a.b" both stay.
std::vector<std::string> CustomCertificateHandler::DomainList(const CertificateInfo& certificate) {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& raw) {
        std::string name = Trimmed(raw);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    for (const std::string& name : certificate.dnsNames) add(name);
    add(certificate.commonName);
    return names;
}

// Bytes that do not decode, a passed expiry and a foreign name all return false and leave
// IsCertificateValid alone. After an earlier acceptance the flag is still true, so the verdict on
// this certificate is the return value.
bool CustomCertificateHandler::ValidateCertificate(std::string_view certificateData) {
    const auto certificate = CertificateInfo::FromDer(certificateData);
    if (!certificate) return false;
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Both sides are whole Unix seconds; a certificate is still accepted in the very second of its
    // expiry.
    if (now > certificate->notAfterUnixSeconds) return false;
    if (!ValidateDomain(*certificate)) return false;
    IsCertificateValid = true;
    return true;
}

}  // namespace Orvex::MP
