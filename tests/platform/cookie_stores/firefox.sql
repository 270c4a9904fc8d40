-- A Firefox "cookies.sqlite" of schema version 14 (Firefox 130 and later), kept in
-- write-ahead-log mode as Firefox keeps it.
PRAGMA journal_mode=WAL;
PRAGMA user_version=14;
CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0, sameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0, isPartitionedAttributeSet INTEGER DEFAULT 0, CONSTRAINT moz_uniqueid UNIQUE (name, host, path, originAttributes));
INSERT INTO moz_cookies VALUES(1,'','sid','value-of-example-1','.example.com','/',1900000000,1730000000000000,1730000000000000,1,1,0,0,2,0);
INSERT INTO moz_cookies VALUES(2,'','lang','value-of-example-3','www.example.com','/',1900000000,1730000000000000,1730000000000000,1,0,0,0,2,0);
INSERT INTO moz_cookies VALUES(3,'^userContextId=1','sid','value-of-example-4','.example.com','/',1900000000,1730000000000000,1730000000000000,1,1,0,0,2,0);
INSERT INTO moz_cookies VALUES(4,'','session','value-of-bank-1','mail.bank.cn','/',1900000000,1730000000000000,1730000000000000,1,1,0,0,2,0);
