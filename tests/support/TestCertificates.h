#pragma once
#include <filesystem>
#include <string>

// A throwaway certificate authority made at run time (no key material is kept in the repository),
// with the server certificates the network tests present. Made once per process in a temporary
// folder that is removed at exit.
class TestCertificates {
public:
    enum class Leaf {
        Localhost,   // "localhost", 127.0.0.1 and ::1, issued by the trusted test CA
        Wildcard,    // "*.fleet.test", issued by the trusted test CA
        OtherHost,   // "depot.example", issued by the trusted test CA
        Expired,     // localhost names, validity ended yesterday
        SelfSigned,  // localhost names, signed by its own key
        Untrusted,   // localhost names, issued by a second CA that nobody trusts
        Count
    };
    struct Files {
        std::string certificateFile;  // PEM
        std::string keyFile;          // PEM
        std::string der;              // the certificate's DER bytes, as a server sends it
    };

    static constexpr const char* WildcardDomain = "fleet.test";
    static constexpr const char* OtherHostName = "depot.example";

    static const TestCertificates& Shared();

    // The trusted test CA's certificate (PEM): point `net.tls.caFile` at it.
    const std::string& CaFile() const { return caFile; }
    const Files& Get(Leaf leaf) const { return leaves[static_cast<int>(leaf)]; }
    bool Ok() const { return ok; }

    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

private:
    TestCertificates();
    std::filesystem::path folder;
    std::string caFile;
    Files leaves[static_cast<int>(Leaf::Count)];
    bool ok = false;
};
