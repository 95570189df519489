# Build settings (cache variables) that the code reads through generated headers.
set(ORVANE_DEFAULT_SERVER_URL "http://127.0.0.1:7443" CACHE STRING
    "Default workspace server URL of this build")
