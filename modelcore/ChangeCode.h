// What a change notice names: the second argument of notices 1 and 2.
#pragma once

enum ChangeCode : int {
    // Reference count or key map swapped, or an object list swapped.
    ChangeBaseProperty = 0,
    // A rectangle shape's rectangle, and a shape group's child list.
    ChangeShapeRect = 2,
    ChangeShapeChildren = 3,
    ChangeAttributeRecord = 1001,
    ChangeSelectionChanged = 1003,
    ChangeSelectionChanging = 1004,
    // A property of a document object or timeline item.
    ChangeProperty = 1006,
    ChangeDrawableAttached = 1007,
    // Also tells the objects that an owner sends it to detach from that owner.
    ChangeDrawableDetaching = 1008,
    // Tested by visual and image-reference items; the player never sends it.
    ChangeContentRefresh = 1100,
};
