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
