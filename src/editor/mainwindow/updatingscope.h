#pragma once

#include "connection/conversation/connection.h"

// Sets the conversation's Updating flag for its lifetime and clears it on
// every way out, or earlier through Release().
class UpdatingScope
{
public:
    explicit UpdatingScope(Connection &c)
        : m_conn(&c) { m_conn->SetUpdating(true); }
    ~UpdatingScope() { Release(); }
    void Release()
    {
        if (m_conn)
            m_conn->SetUpdating(false);
        m_conn = nullptr;
    }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    Connection *m_conn;
};
