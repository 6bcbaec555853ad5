#pragma once
// The groups (families) of an alignment document, as the groups dialog edits them: add,
// change, delete, and moving records in and out of one group. Each record names its group
// by index, so deleting groups renumbers the members of the groups that stay.
#include "documents/aligndocument.h"

#include <string>
#include <vector>

namespace annotation {

// Adds a group without members at the end of the table; an empty name, or one equal to an
// existing name ignoring case, is refused with the message to show (empty: added).
std::string addGroup(docs::AlignDocument& doc, const std::string& name, const std::string& description,
                     int32_t color, bool lock);
// Removes the groups whose flag is set: their members belong to no group, the members of
// the others take their group's new index.
void deleteGroups(docs::AlignDocument& doc, const std::vector<bool>& selected);
// Group g's members become `members`, in that order; `released` belong to no group.
void setGroupMembers(docs::AlignDocument& doc, int g, const std::vector<docs::seqStruct*>& members,
                     const std::vector<docs::seqStruct*>& released);
// The records without a group, in document order.
std::vector<docs::seqStruct*> ungroupedSequences(docs::AlignDocument& doc);

}  // namespace annotation
