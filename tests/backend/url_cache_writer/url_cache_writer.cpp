// A process of its own that shares the URL cache: adds `count` texts under "<prefix><i>",
// writing the cache after each, in the caches folder of RIRIDODORI_HOME. Exit status 0 when
// every write succeeded.
#include <cstdlib>
#include <string>

#include "backend/url_cache_singleton.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::string prefix = argv[2];
    riri::UrlCacheSingleton cache;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        cache.addStringToCache("value of " + prefix + std::to_string(i), prefix + std::to_string(i),
                               3600);
        ok = cache.writeToDisk() && ok;
    }
    return ok ? 0 : 1;
}
