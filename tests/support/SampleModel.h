// A small model that fills every field the MS3D format carries with distinct values (signed fields
// at -1, names of full and partial length, keyframes on several joints), and a field-by-field
// comparison, for the writer and pack tool round trips.
#pragma once

#include "assets/Ms3dModel.h"
#include "support/ModelFixture.h"

namespace es {

// The sample as a fixture, for a test that changes part of it before building.
test::ModelFixture sampleModel();
// `model` must be empty; it then owns arrays allocated as its release expects.
void buildSampleModel(Ms3dModel& model);
// Every count, record field, name byte and keyframe of `actual` equals `expected`'s (gtest checks).
void expectSameModel(const Ms3dModel& expected, const Ms3dModel& actual);

}  // namespace es
