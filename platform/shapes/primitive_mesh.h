#pragma once
// MeshPrimitive: a component that gives its object a simple solid — box, rounded box, wedge,
// cylinder, sphere or capsule — so that models (cars, spots, walls) can be written as data from a
// few parts. When it wakes it puts the mesh into the object's MeshFilter and a material of the named
// shader and colour on its MeshRenderer, adding either component when the object lacks it.
//
// Every shape is centred on the object's origin and fills `size` (full extents along x, y, z).
// Round shapes turn about the local y axis; rotate the object for a wheel. Meshes and materials are
// shared between primitives with the same settings. Main thread only.
//
// Shapes:
//   Box         six flat faces
//   RoundedBox  a box whose four vertical edges are rounded: corner radius = rounding x half the
//               smaller of size.x and size.z (rounding 0..1); segments around the whole outline
//   Wedge       a box whose top face spans only topSpan along z (fractions of size.z, from -0.5 at
//               the back to 0.5 at the front): (-0.5, 0.5) is a box, (-0.5, -0.5) a ramp falling to
//               the front, (-0.3, 0.2) a cabin with sloping screens
//   Cylinder    elliptic cross-section size.x by size.z, height size.y, `segments` around
//   Sphere      an ellipsoid, `segments` around and segments / 2 from pole to pole
//   Capsule     a cylinder with half-ellipsoid ends of height min(size.x, size.z) / 2 (at most
//               half of size.y)

#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/render/fwd.h"
#include "platform/scene/component.h"

#include <memory>
#include <string>

#include <boost/describe.hpp>

namespace Engine {

enum class PrimitiveShape { Box, RoundedBox, Wedge, Cylinder, Sphere, Capsule };
BOOST_DESCRIBE_ENUM(PrimitiveShape, Box, RoundedBox, Wedge, Cylinder, Sphere, Capsule)

// The geometry settings of a primitive; the mesh is a function of these alone.
struct PrimitiveSettings {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vector3 size = Vector3::One();
  int segments = 16;                // limited to 3..128 (RoundedBox: 4..128)
  float rounding = 0.3f;            // RoundedBox only, 0..1
  Vector2 topSpan = {-0.5f, -0.5f}; // Wedge only
};

class MeshPrimitive : public Component {
public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vector3 size = Vector3::One();
  int segments = 16;
  float rounding = 0.3f;
  Vector2 topSpan = {-0.5f, -0.5f};
  Color color = Color::White();
  std::string shader = "Lit/Simple";

  // Puts the mesh and material of the current fields on the object (what waking does); call it
  // again after changing a field.
  void Rebuild();

  PrimitiveSettings Settings() const { return {shape, size, segments, rounding, topSpan}; }

  // A new mesh of these settings (not shared). Negative sizes count as their absolute value;
  // faces of zero area are left out.
  static std::shared_ptr<Mesh> BuildMesh(const PrimitiveSettings& settings);
  // The shared mesh of these settings, built on first use.
  static std::shared_ptr<Mesh> SharedMesh(const PrimitiveSettings& settings);
  // The shared material of that shader and colour; an unknown shader is logged (the material is
  // then drawn by the backend's fallback).
  static std::shared_ptr<Material> SharedMaterial(const std::string& shader, Color color);

  void OnWake() override { Rebuild(); }

  BOOST_DESCRIBE_CLASS(MeshPrimitive, (Component),
                       (shape, size, segments, rounding, topSpan, color, shader, Rebuild), (), ())
};
PARKLINE_REFLECT_DECLARE(MeshPrimitive);

namespace Shapes {
// Registers MeshPrimitive and the data bindings of the engine's render and physics components
// (Render::RegisterTypes, Physics::RegisterTypes). Call once at start-up, before loading scenes or
// templates.
void RegisterTypes();
} // namespace Shapes

} // namespace Engine
