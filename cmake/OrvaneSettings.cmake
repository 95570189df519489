# Build settings (cache variables) that the code reads through generated headers.
set(ORVANE_DEFAULT_SERVER_URL "http://127.0.0.1:7443" CACHE STRING
    "Default workspace server URL of this build")
# The catalogued servers. "pellow" is the locked server of this build: by default the local
# kernel, the same as the default server URL, so a demo run needs no configuration.
set(ORVANE_SERVER_URL_PELLOW "${ORVANE_DEFAULT_SERVER_URL}" CACHE STRING
    "URL of the catalogued server \"pellow\" (the locked server of this build)")
# The primary server: an https URL without a port; its host is never given the default port.
set(ORVANE_SERVER_URL_ORVANE "https://kernel.orvane.ai" CACHE STRING
    "URL of the catalogued primary server \"orvane\"")
set(ORVANE_VISUAL_ORIGIN_HOST "visuals.orvane.app" CACHE STRING
    "The one host remote visuals may be loaded from (always over HTTPS)")
option(ORVANE_FUZZ "Build the libFuzzer targets (clang only, in a separate build directory)" OFF)

# Addresses of the hosted Privacy Policy and Terms of Service pages shown before first use.
set(ORVANE_PRIVACY_POLICY_URL "https://orvane.ai/legal/privacy" CACHE STRING
  "Address of the hosted Privacy Policy page")
set(ORVANE_TERMS_URL "https://orvane.ai/legal/terms" CACHE STRING
  "Address of the hosted Terms of Service page")
# Update feed (appcast-style XML) read by "Check for Updates…" on Linux, and the version the
# feed is compared with.
set(ORVANE_UPDATE_FEED_URL "https://orvane.ai/downloads/appcast.xml" CACHE STRING
  "Address of the update feed read by Check for Updates")
