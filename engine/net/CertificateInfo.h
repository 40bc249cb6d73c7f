#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the game reads from an X.509 certificate: the names it is issued for and when it expires.
struct CertificateInfo {
    std::string subject;                   // one-line form, "CN=localhost, O=Test"
    std::string commonName;                // the subject's CN, empty when it has none
    std::vector<std::string> dnsNames;     // subject-alternative DNS names, in the certificate's order
    std::int64_t notAfterUnixSeconds = 0;  // end of validity, UTC

    // Reads a DER-encoded certificate; nothing when it is not one.
    static std::optional<CertificateInfo> FromDer(std::string_view der);
    // Reads the first certificate of a PEM text.
    static std::optional<CertificateInfo> FromPem(std::string_view pem);
    // "2027-03-01 12:00:00 UTC".
    std::string NotAfterText() const;
};
