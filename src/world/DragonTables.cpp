#include "world/BehaviourState.h"
#include "world/DragonClip.h"

namespace es {

// clang-format off
const DragonClip dragonClips[kDragonClipCount] = {
    {0, 40, true, true, -1},         {50, 90, true, true, -1},        {100, 180, true, true, -1},
    {190, 260, true, true, -1},      {261, 310, false, true, -1},     {320, 440, false, true, -1},
    {450, 510, false, true, -1},     {510, 600, false, true, -1},     {610, 810, false, true, -1},
    {820, 910, false, true, -1},     {930, 1000, false, true, -1},    {1010, 1100, true, true, 12},
    {1100, 1200, false, false, -1},  {1200, 1300, false, true, -1},   {1300, 1400, false, true, -1},
    {1410, 1480, true, true, -1},    {1490, 1550, true, true, -1},    {1560, 1620, true, true, -1},
    {1630, 1690, true, true, -1},    {1700, 1760, true, true, -1},    {1770, 1820, true, true, -1},
    {1830, 1890, false, true, -1},   {1890, 1950, false, true, -1},   {1950, 2050, false, true, -1},
    {2050, 2250, true, true, -1},    {2250, 2270, false, true, -1},   {2270, 2330, false, true, -1},
    {2330, 2440, false, true, -1},   {2450, 2570, false, true, -1},   {2580, 2680, false, true, -1},
    {2690, 2850, false, true, -1},   {2860, 2930, true, true, -1},    {2950, 3000, true, true, -1},
};

const BehaviourState behaviourStates[kBehaviourStateCount] = {
    {1, true, true, false, 0, 0},       // flight
    {3, true, false, false, 0, 0},      // gliding flight, no bobbing
    {5, true, true, true, 325, 430},    // slow smoke-breathing flight
    {8, false, true, true, 610, 810},   // smoke-breathing hover
};
// clang-format on

}  // namespace es
