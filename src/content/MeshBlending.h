#pragma once
// The scene pass draws in two halves, each with its own blending: first the
// meshes whose colour is written as it is, then those blended over what lies
// behind them (transparent ones, and opaque ones whose output may still have
// alpha below 1). A draw call names the half it draws.

enum class MeshBlending { written, blended };
