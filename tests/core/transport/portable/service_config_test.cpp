// The endpoints' resolution: build defaults < settings file section "service"
// < the test variant's overrides, field by field.
#include "core/transport/portable/ServiceConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Build defaults with a distinct value in every field (speech, management, login, key, authority,
// in that order), so each comparison shows which layer a resolved value came from.
const ServiceConfig kDefaults{"https://speech.default", "https://management.default/", "http://login.default/",
                              "default key", "default ca"};

// One row: the settings file's "service" entries, the test variant's overrides, and the
// configuration expected once both are laid over kDefaults.
struct ResolutionCase {
  const char* name;
  ServiceSettings settings;
  // Overrides are optionals in the same field order as ServiceConfig; std::nullopt leaves the
  // lower layer's value, while an empty string is itself a value and wins.
  ServiceOverrides overrides;
  ServiceConfig expected;
};

TEST(ServiceConfigResolution, DefaultsThenSettingsThenTestOverrides) {
  const std::vector<ResolutionCase> cases = {
      {"nothing given keeps the build's defaults", {}, {}, kDefaults},
      {"settings replace the three addresses",
       {{"speech", "https://speech.site"}, {"management", "https://management.site/"}, {"login", "https://login.site/"}},
       {},
       {"https://speech.site", "https://management.site/", "https://login.site/", "default key", "default ca"}},
      {"an override beats the settings for the same address",
       {{"speech", "https://speech.site"}, {"management", "https://management.site/"}},
       {std::string("https://speech.test"), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
       {"https://speech.test", "https://management.site/", "http://login.default/", "default key", "default ca"}},
      {"every override beats every setting",
       {{"speech", "https://speech.site"}, {"management", "https://management.site/"}, {"login", "https://login.site/"}},
       {std::string("https://speech.test"), std::string("https://management.test/"), std::string("http://login.test/"),
        std::string("test key"), std::string("test ca")},
       {"https://speech.test", "https://management.test/", "http://login.test/", "test key", "test ca"}},
      {"an empty setting keeps what was before it",
       {{"speech", ""}, {"login", "https://login.site/"}},
       {},
       {"https://speech.default", "https://management.default/", "https://login.site/", "default key", "default ca"}},
      {"the settings cannot change the key or the trusted authority, nor add keys",
       {{"rsa", "site key"}, {"ca", "site ca"}, {"caCertPem", "site ca"}},
       {},
       kDefaults},
      {"an override's empty authority text means the system's store",
       {},
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::string()},
       {"https://speech.default", "https://management.default/", "http://login.default/", "default key", ""}},
  };
  // Each field is compared on its own, so a failure names the field and SCOPED_TRACE names the
  // case.
  for (const ResolutionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ServiceConfig resolved = ResolveServiceConfig(kDefaults, c.settings, c.overrides);
    EXPECT_EQ(resolved.speechBaseUrl, c.expected.speechBaseUrl);
    EXPECT_EQ(resolved.managementBaseUrl, c.expected.managementBaseUrl);
    EXPECT_EQ(resolved.loginBaseUrl, c.expected.loginBaseUrl);
    EXPECT_EQ(resolved.rsaPublicKeyPem, c.expected.rsaPublicKeyPem);
    EXPECT_EQ(resolved.caCertPem, c.expected.caCertPem);
  }
}

// Anyone on a plain-HTTP path could answer for the service: a settings address
// that is not HTTPS is refused, named for the diagnostic, and the build's kept.
TEST(ServiceConfigResolution, SettingsAddressesMustBeHttps) {
  const struct {
    const char* address;
    bool taken;
  } cases[] = {
      {"https://site.example/", true},
      {"HTTPS://site.example/", true},
      {"http://site.example/", false},
      {"HTTP://site.example/", false},
      {"site.example/", false},
      {"//site.example/", false},
      {"ftp://site.example/", false},
      {"file:///C:/Windows/", false},
      {" https://site.example/", false},
      {"https://", false},
      {"http://x/?https://site.example/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The same address goes to all three settings, so each one's check is exercised and each
    // refusal is recorded.
    const ServiceSettings settings{{"speech", c.address}, {"management", c.address}, {"login", c.address}};
    std::vector<std::string> refused;
    const ServiceConfig resolved = ResolveServiceConfig(kDefaults, settings, {}, &refused);
    // For a taken address the key and authority are left blank here, but only the three addresses
    // are compared below, so those blanks are never checked.
    const ServiceConfig& expected = c.taken ? ServiceConfig{c.address, c.address, c.address, "", ""} : kDefaults;
    EXPECT_EQ(resolved.speechBaseUrl, expected.speechBaseUrl);
    EXPECT_EQ(resolved.managementBaseUrl, expected.managementBaseUrl);
    EXPECT_EQ(resolved.loginBaseUrl, expected.loginBaseUrl);
    // refused holds the names of the refused settings in the order speech, management, login, and
    // stays empty when nothing is refused.
    const std::vector<std::string> expectedRefused =
        c.taken ? std::vector<std::string>() : std::vector<std::string>{"speech", "management", "login"};
    EXPECT_EQ(refused, expectedRefused);
  }
}

TEST(ServiceConfigResolution, TheTestOverridesMayNamePlainHttpStandIns) {
  const ServiceSettings settings{{"speech", "http://speech.site"}};
  ServiceOverrides overrides;
  overrides.speechBaseUrl = "http://127.0.0.1:1/";
  overrides.managementBaseUrl = "http://127.0.0.1:2/";
  overrides.loginBaseUrl = "http://127.0.0.1:3/";
  std::vector<std::string> refused;
  const ServiceConfig resolved = ResolveServiceConfig(kDefaults, settings, overrides, &refused);
  EXPECT_EQ(resolved.speechBaseUrl, "http://127.0.0.1:1/");
  EXPECT_EQ(resolved.managementBaseUrl, "http://127.0.0.1:2/");
  EXPECT_EQ(resolved.loginBaseUrl, "http://127.0.0.1:3/");
  // The plain-HTTP "speech" setting is still reported as refused, even though an override replaces
  // it anyway; the other two settings were never given, so only one name appears.
  EXPECT_EQ(refused, std::vector<std::string>{"speech"});
}

}  // namespace
