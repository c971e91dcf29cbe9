/*
 * Adds the object first, because the pickup stored in the slot points at it.
 */
#include "place_pickup.h"

const karvo::Object* PlacePickup(int slot, const karvo::ObjectSpec& description) {
    const karvo::Object* object = karvo::AddObject(description);
    karvo::PickupSpec pickup;
    pickup.object = object;
    karvo::SetPickup(slot, pickup);
    return object;
}
