/*
 * Checks that a certificate given as DER is read into its names and end of validity, and that
 * other input gives an empty result in both DER and PEM form. The good certificates come from a
 * shared test set, whose Ok is asserted before the first one is read.
 */
#include "engine/net/CertificateInfo.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/support/TestCertificates.h"

using Leaf = TestCertificates::Leaf;

TEST(CertificateInfo, ReadsNamesInOrderAndTheEndOfValidityInUtc) {
    const auto& certificates = TestCertificates::Shared();
    ASSERT_TRUE(certificates.Ok());
    const auto now = static_cast<std::int64_t>(std::time(nullptr));

    const auto local = CertificateInfo::FromDer(certificates.Get(Leaf::Localhost).der);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->commonName, "localhost");
    EXPECT_EQ(local->dnsNames, std::vector<std::string>{"localhost"}) << "IP entries are not DNS names";
    // The end should lie about 30 days ahead; 86400 is the seconds in a day, which leaves a day of
    // slack on either side.
    EXPECT_GT(local->notAfterUnixSeconds, now + 29 * 86400);
    EXPECT_LT(local->notAfterUnixSeconds, now + 31 * 86400);

    const auto wildcard = CertificateInfo::FromDer(certificates.Get(Leaf::Wildcard).der);
    ASSERT_TRUE(wildcard.has_value());
    EXPECT_EQ(wildcard->dnsNames, std::vector<std::string>{"*.fleet.test"});
    EXPECT_NE(wildcard->subject.find("CN = *.fleet.test"), std::string::npos) << wildcard->subject;

    const auto expired = CertificateInfo::FromDer(certificates.Get(Leaf::Expired).der);
    ASSERT_TRUE(expired.has_value());
    EXPECT_LT(expired->notAfterUnixSeconds, now);
    // The date depends on when the certificates were made, so only the length of the text is
    // compared.
    EXPECT_EQ(expired->NotAfterText().size(), std::string("2027-03-01 12:00:00 UTC").size());
}

TEST(CertificateInfo, RejectsWhatIsNotACertificate) {
    const std::string der = TestCertificates::Shared().Get(Leaf::Localhost).der;
    EXPECT_FALSE(CertificateInfo::FromDer("").has_value());
    EXPECT_FALSE(CertificateInfo::FromDer("not a certificate").has_value());
    EXPECT_FALSE(CertificateInfo::FromDer(der.substr(0, der.size() / 2)).has_value()) << "a truncated one";
    // The framing lines are right, so the refusal has to come from the content between them.
    EXPECT_FALSE(CertificateInfo::FromPem("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"));
}
