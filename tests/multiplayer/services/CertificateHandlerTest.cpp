/*
 * Checks which server certificates the multiplayer services accept, first with the handler's
 * functions alone and then through real TLS connections to a local test server. The handler
 * collects names from the certificate, matches them against the expected host and keeps the
 * outcome in IsCertificateValid. ProbeTest starts a server with a chosen certificate, directs the
 * host name to it and runs frames until CheckSSL reports a result.
 */
#include "multiplayer/services/CustomCertificateHandler.h"

#include "engine/net/CertificateInfo.h"
#include "multiplayer/services/ServicesHttp.h"
#include "tests/engine/net/HttpTestSupport.h"

#include <optional>
#include <string>

using Orvex::MP::CustomCertificateHandler;
using Orvex::MP::ServicesHttp;

namespace {

TEST(CertificateHandlerTest, DomainMatchTable) {
    struct Case {
        const char* target;
        const char* certDomain;
        bool match;
    };
    // A wildcard stands for exactly one label that is not empty. For *.fleet.test the part in
    // front of .fleet.test is eu in the first row, which matches, and a.eu in the fourth, which
    // has a dot and does not. Two empty names are equal but still do not match.
    const Case cases[] = {
        {"eu.fleet.test", "*.fleet.test", true},     // one label below the parent
        {"EU.Fleet.TEST", "*.fleet.test", true},     // case does not matter
        {"fleet.test", "*.fleet.test", false},       // not the parent itself
        {"a.eu.fleet.test", "*.fleet.test", false},  // not two labels below
        {"eufleet.test", "*.fleet.test", false},     // the dot belongs to the match
        {".fleet.test", "*.fleet.test", false},      // an empty label is no label
        {"depot.example", "depot.example", true},    // plain names compare whole
        {"Depot.Example", "depot.EXAMPLE", true},
        {"depot.example", "depot.example.org", false},
        {"x.depot.example", "depot.example", false},
        {"anything", "*.", false},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomCertificateHandler::IsDomainMatch(c.target, c.certDomain), c.match)
            << c.target << " against " << c.certDomain;
}

TEST(CertificateHandlerTest, NamesComeFromTheAlternativeNamesThenTheCommonName) {
    CertificateInfo info;
    info.commonName = "depot.example";
    // The second name is trimmed and the repeated wildcard is dropped. The common name is then
    // already in the list, so it is not added again, and the order of first appearance is kept.
    info.dnsNames = {"*.fleet.test", " depot.example ", "*.fleet.test"};
    EXPECT_EQ(CustomCertificateHandler::DomainList(info),
              (std::vector<std::string>{"*.fleet.test", "depot.example"}));

    CustomCertificateHandler byCommonName("depot.example");
    info.dnsNames = {"other.test"};
    EXPECT_TRUE(byCommonName.ValidateDomain(info))
        << "the common name decides when no alternative name matches";
    // With the common name gone, other.test is the one name left and it does not fit the host.
    info.commonName.clear();
    EXPECT_FALSE(byCommonName.ValidateDomain(info));
}

TEST(CertificateHandlerTest, ValidationNeedsAReadableCurrentCertificateForTheHost) {
    const auto& certificates = TestCertificates::Shared();
    ASSERT_TRUE(certificates.Ok());
    // Each case gets a handler of its own, because an acceptance stays with the handler and would
    // hide a later refusal.
    CustomCertificateHandler garbage("localhost");
    EXPECT_FALSE(garbage.ValidateCertificate("not a certificate"));
    EXPECT_FALSE(garbage.IsCertificateValid);

    CustomCertificateHandler expired("localhost");
    EXPECT_FALSE(expired.ValidateCertificate(certificates.Get(TestCertificates::Leaf::Expired).der));

    CustomCertificateHandler wrongHost("localhost");
    EXPECT_FALSE(wrongHost.ValidateCertificate(certificates.Get(TestCertificates::Leaf::OtherHost).der));

    CustomCertificateHandler good("localhost");
    EXPECT_TRUE(good.ValidateCertificate(certificates.Get(TestCertificates::Leaf::Localhost).der));
    EXPECT_TRUE(good.IsCertificateValid);
    // The return value is left aside here; the flag from the earlier acceptance is what is
    // checked.
    good.ValidateCertificate("not a certificate");
    EXPECT_TRUE(good.IsCertificateValid) << "an acceptance is never taken back";
}

class ProbeTest : public HttpTest {
protected:
    // Returns an empty optional if no callback came before the waiting ended. That compares
    // unequal to both true and false, so a lost callback fails the test.
    std::optional<bool> Probe(TestCertificates::Leaf leaf, const std::string& host) {
        TestHttpServer server(leaf);
        const std::string port = std::to_string(server.Port());
        // Maps the host and port to the loopback address, so names such as eu.fleet.test reach the
        // local server while the certificate is still checked against the name in the address.
        Settings::SetOverride("net.http.resolve", host + ":" + port + ":127.0.0.1");
        std::optional<bool> result;
        // Declared after result and so destroyed before it, since the callback writes to result by
        // reference.
        ServicesHttp http;
        http.CheckSSL(server.Url("/", host), [&](bool valid) { result = valid; });
        RunFramesUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(ProbeTest, ProbeResultsAgainstTheTestCertificates) {
    using Leaf = TestCertificates::Leaf;
    struct Case {
        Leaf leaf;
        const char* host;
        bool valid;
    };
    const Case cases[] = {
        {Leaf::Localhost, "localhost", true},  {Leaf::Wildcard, "eu.fleet.test", true},
        {Leaf::Wildcard, "fleet.test", false}, {Leaf::Wildcard, "a.eu.fleet.test", false},
        {Leaf::Expired, "localhost", false},   {Leaf::SelfSigned, "localhost", false},
        {Leaf::Untrusted, "localhost", false}, {Leaf::OtherHost, "localhost", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe(c.leaf, c.host), c.valid) << c.host << " leaf " << int(c.leaf);
}

TEST_F(ProbeTest, AProbeThatReachesNothingReportsFalse) {
    std::optional<bool> result;
    ServicesHttp http;
    http.CheckSSL("https://127.0.0.1:1/", [&](bool valid) { result = valid; });
    // The wait is asserted first because reading an empty optional is undefined. A connection that
    // fails must still call back, with false.
    ASSERT_TRUE(RunFramesUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
}

}  // namespace
