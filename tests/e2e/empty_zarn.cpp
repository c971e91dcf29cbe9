// A library named like the mod loader that offers none of its services.
extern "C" __attribute__((visibility("default"))) int ZarnStandInWithoutServices() {
    return 0;
}
