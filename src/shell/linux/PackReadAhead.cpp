#include "shell/linux/PackReadAhead.h"

#include "scene/Scene.h"

namespace es {

namespace {

extern "C" void* readPacks(void* readAhead) {
    static_cast<PackReadAhead*>(readAhead)->readAll();
    return nullptr;
}

}  // namespace

bool PackReadAhead::start(const Settings& settings) {
    finish();
    pathCount = Scene::packPaths(settings, paths);
    for (int32_t i = 0; i < pathCount; ++i) pathList[i] = paths[i];
    reading = pthread_create(&reader, nullptr, readPacks, this) == 0;
    return reading;
}

void PackReadAhead::readAll() { shelf.read(pathList, pathCount); }

PackShelf* PackReadAhead::finish() {
    if (reading) pthread_join(reader, nullptr);
    reading = false;
    return &shelf;
}

}  // namespace es
