#pragma once

// What the gateway asks of one pair of document tables (a packet table and
// its message table). Kinds are CNode::docType values: 1 and 2 the packet
// tables, 4 and 5 the message tables.

class CED;

class CScriptDocuments
{
public:
    virtual ~CScriptDocuments() = default;

    // The document at the current row of the table of that kind, or null.
    virtual CED *current(int kind) = 0;
    virtual int selectedCount(int kind) = 0;
    virtual CED *selected(int i, int kind) = 0;
    // The current document of whichever table of the pair has the focus.
    virtual CED *focused() = 0;
    // Deletes every document of the pair's store.
    virtual void clearStore() = 0;
};
