#pragma once

// Fetches a service from the already loaded mod loader by its key. Gives null, and
// never crashes, when the loader library, its GetInterface or the service is missing.
void* FetchLoaderService(const char* key);
