/*
 * Resolves the service endpoints in three layers: the build's defaults, then addresses from the
 * settings, then explicit overrides, each later layer replacing the one before. Settings may
 * change only the three addresses, and only to URLs IsHttpsUrl accepts; overrides may replace any
 * field, unchecked.
 */
#include "core/transport/portable/ServiceConfig.h"

#include "BuildConfig.h"
#include "core/base/portable/TextHelpers.h"

ServiceConfig DefaultServiceConfig() {
  return ServiceConfig{QUILLORA_DEFAULT_SPEECH_BASE_URL, QUILLORA_DEFAULT_MANAGEMENT_BASE_URL,
                       QUILLORA_DEFAULT_LOGIN_BASE_URL, QUILLORA_DEFAULT_RSA_PUBLIC_KEY_PEM,
                       QUILLORA_DEFAULT_CA_CERT_PEM};
}

namespace {

// A missing or empty setting keeps the default; one IsHttpsUrl rejects keeps it too, and its key
// is added to `refused` when that is given, so the caller can name it.
void TakeSetting(const ServiceSettings& settings, const char* key, std::string& field,
                 std::vector<std::string>* refused) {
  const auto found = settings.find(key);
  if (found == settings.end() || found->second.empty()) return;
  if (!IsHttpsUrl(found->second)) {
    if (refused != nullptr) refused->push_back(key);
    return;
  }
  field = found->second;
}

void TakeOverride(const std::optional<std::string>& value, std::string& field) {
  if (value) field = *value;
}

}  // namespace

ServiceConfig ResolveServiceConfig(const ServiceConfig& defaults, const ServiceSettings& settings,
                                   const ServiceOverrides& overrides, std::vector<std::string>* refused) {
  ServiceConfig resolved = defaults;
  // The settings name addresses only: the key and the trusted authority are the build's.
  TakeSetting(settings, "speech", resolved.speechBaseUrl, refused);
  TakeSetting(settings, "management", resolved.managementBaseUrl, refused);
  TakeSetting(settings, "login", resolved.loginBaseUrl, refused);

  // Applied after the settings, so an override wins over a setting for the same address.
  TakeOverride(overrides.speechBaseUrl, resolved.speechBaseUrl);
  TakeOverride(overrides.managementBaseUrl, resolved.managementBaseUrl);
  TakeOverride(overrides.loginBaseUrl, resolved.loginBaseUrl);
  TakeOverride(overrides.rsaPublicKeyPem, resolved.rsaPublicKeyPem);
  TakeOverride(overrides.caCertPem, resolved.caCertPem);
  return resolved;
}
