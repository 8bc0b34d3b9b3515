/*
 * Copies one element's body so that each of its text fields gets a new string-table entry.
 */
#include "model/EntityCopy.h"

#include "model/EntityStore.h"
#include "model/StringTable.h"

#include <string>

EntityBody& CopyEntityRecord(DrawingModel& m, EntitySlot source, EntityBody& destination, const EntityBody& body)
{
    const std::size_t i = static_cast<std::size_t>(source);
    const EntityHeader header = m.EntityHeaders[i];
    const EntityBody sourceBody = m.EntityBodies[i]; // destination may be the source's own body
    destination = body;
    // The offsets come from the source slot's kind, so a kind without texts leaves body as
    // written; the source body is read from the copy made above.
    for (int offset : StringFieldOffsets(HeaderKind(header))) {
        const std::string text = GetString(m, BodyInt32(sourceBody, offset)); // a copy: the table may grow
        SetBodyInt32(destination, offset, text.empty() ? -1 : AddString(m, text));
    }
    return destination;
}
