#pragma once
#include <string>
#include <string_view>
#include <vector>

struct CertificateInfo;

namespace Orvex::MP {

// The certificate probe's check: after the standard chain validation passed, the server's leaf must
// still be within its validity and name the target host, by a subject-alternative DNS name first,
// else by the subject's common name. Names come from the engine's certificate reader, never from
// printed text. IsCertificateValid turns true on the first acceptance and is never reset.
class CustomCertificateHandler {
public:
    explicit CustomCertificateHandler(std::string targetDomain) : targetDomain(std::move(targetDomain)) {}

    std::string targetDomain;
    bool IsCertificateValid = false;

    // The hook: `certificateData` is the leaf in DER form.
    bool ValidateCertificate(std::string_view certificateData);
    // Whether the certificate names targetDomain.
    bool ValidateDomain(const CertificateInfo& certificate) const;
    // A "*." name stands for exactly one leftmost label; otherwise equal. Both without regard to case.
    static bool IsDomainMatch(std::string_view target, std::string_view certDomain);
    // The DNS names, then the common name, each once, in the order found.
    static std::vector<std::string> DomainList(const CertificateInfo& certificate);
};

}  // namespace Orvex::MP
