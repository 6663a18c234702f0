// Hands libFuzzer the target's dictionary (its path compiled in as ES_FUZZ_DICTIONARY) as if the
// command line named it, so that every run of a target uses it, the test command's and a longer
// one by hand alike. A -dict= on the command line wins; a dictionary that is not there is left out.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-dict=", 6) == 0) return 0;
    if (access(ES_FUZZ_DICTIONARY, R_OK) != 0) return 0;
    // libFuzzer reads the flags from the array left here, and keeps it for the whole run.
    static std::string flag = std::string("-dict=") + ES_FUZZ_DICTIONARY;
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(flag.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}
