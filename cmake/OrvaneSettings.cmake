# Build settings (cache variables) that the code reads through generated headers.
set(ORVANE_DEFAULT_SERVER_URL "http://127.0.0.1:7443" CACHE STRING
    "Default workspace server URL of this build")
set(ORVANE_VISUAL_ORIGIN_HOST "visuals.orvane.app" CACHE STRING
    "The one host remote visuals may be loaded from (always over HTTPS)")
option(ORVANE_FUZZ "Build the libFuzzer targets (clang only, in a separate build directory)" OFF)
