/*
 * Describes the car's five holder components to the registry, tying a name to each of their data
 * members. The holders have no methods of their own: they carry handles and tuning values for
 * other code to fill and read, so a member added to one of them needs an entry here to be
 * registered too.
 */
#include "state/car/car_part_holders.h"

#include "engine/core/registry.h"

void RegisterCarPartHolders(engine::ComponentRegistry& registry) {
    // The LED projector and the lens pivots are listed like the rest, although the assembly makes
    // them at run time.
    registry.add<CarKeeper>("CarKeeper")
        .field("hoodCameraTransform", &CarKeeper::hoodCameraTransform)
        .field("insideCameraTransform", &CarKeeper::insideCameraTransform)
        .field("wheelTransforms", &CarKeeper::wheelTransforms)
        .field("shadowProjector", &CarKeeper::shadowProjector)
        .field("ledProjector", &CarKeeper::ledProjector)
        .field("skidAudioPitch", &CarKeeper::skidAudioPitch)
        .field("updateEnginePitch", &CarKeeper::updateEnginePitch)
        .field("enginePitch", &CarKeeper::enginePitch)
        .field("rearLensPivot", &CarKeeper::rearLensPivot)
        .field("headLensPivot", &CarKeeper::headLensPivot);
    registry.add<LensFlaresArray>("LensFlaresArray")
        .field("brakelights", &LensFlaresArray::brakelights)
        .field("headlights", &LensFlaresArray::headlights)
        .field("reverselights", &LensFlaresArray::reverselights)
        .field("indicators", &LensFlaresArray::indicators)
        .field("backlights", &LensFlaresArray::backlights);
    // The wheel anchors are bound as one list; registration checks neither its length nor its
    // order.
    registry.add<PartKeeperSimple>("PartKeeperSimple")
        .field("partsParentPosition", &PartKeeperSimple::partsParentPosition)
        .field("wheelPositions", &PartKeeperSimple::wheelPositions)
        .field("roofScoopPosition", &PartKeeperSimple::roofScoopPosition);
    registry.add<MiscPartKeeper>("MiscPartKeeper")
        .field("steeringWheel", &MiscPartKeeper::steeringWheel)
        .field("speedometerParent", &MiscPartKeeper::speedometerParent);
    registry.add<SpeedometerKeeper>("SpeedometerKeeper")
        .field("speedArrow", &SpeedometerKeeper::speedArrow)
        .field("rpmArrow", &SpeedometerKeeper::rpmArrow);
}
