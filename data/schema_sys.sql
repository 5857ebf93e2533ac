-- The system database: what every company of an installation shares. The
-- module reaches these tables through the system database's name
-- (TOVRENSYS..TMCMD); with SQLite this file is attached under that name.
--
-- Plain SQL: SQLite takes it as it is, PostgreSQL with TEXT for the long
-- columns unchanged. Texts are UTF-8. Dates are "yyyymmdd", record stamps
-- "yyyymmddhhnnsszzz" (as the module writes them).

-- Companies of the installation and the databases that hold their data.
CREATE TABLE TMCMP (
    MP001 VARCHAR(20) NOT NULL,       -- company code
    MP002 VARCHAR(80) NOT NULL,       -- name, simplified Chinese
    MP003 VARCHAR(80) NOT NULL,       -- name, traditional Chinese
    MP004 VARCHAR(80) NOT NULL,       -- name, English
    MP005 VARCHAR(40) NOT NULL,       -- database name
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MP001)
);

-- Message catalogue behind the host's GetMessage(type, number). One row per
-- code with its text in the three interface languages; %s marks where the
-- caller's arguments go, in order.
CREATE TABLE TMMSG (
    MG001 VARCHAR(1) NOT NULL,        -- type letter: C D E I Q R W
    MG002 VARCHAR(6) NOT NULL,        -- number, six digits
    MG003 TEXT NOT NULL,              -- simplified Chinese (code page 936)
    MG004 TEXT NOT NULL,              -- traditional Chinese (code page 950)
    MG005 TEXT NOT NULL,              -- English (code page 437)
    MG006 VARCHAR(200) NOT NULL DEFAULT '', -- where the message is used
    PRIMARY KEY (MG001, MG002)
);

-- Notification definitions: one header per definition and program ...
CREATE TABLE TMCMC (
    MC001 VARCHAR(20) NOT NULL,       -- definition code
    MC002 VARCHAR(4) NOT NULL,        -- version
    MC003 VARCHAR(80) NOT NULL,       -- name
    MC004 VARCHAR(1) NOT NULL DEFAULT 'Y', -- in use
    MC005 VARCHAR(20) NOT NULL,       -- program code, e.g. KELM44
    MC006 VARCHAR(200) NOT NULL DEFAULT '', -- remark
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    MODIFIER VARCHAR(20) NOT NULL DEFAULT '',
    MODI_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MC001, MC002)
);

-- ... and its trigger lines. MD004 is the event: '6' = a batch job finished
-- by direct processing (the module writes one ADMTC row per such line),
-- '1' = a document was saved, '2' = approved, '3' = voided.
-- MD007 is "template||message text||subject": the template is XML
-- <MD007><Title Value="..."/><Receiver><R1 ID=".." Name=".." Type=".." Msg="YNN"/>...</Receiver></MD007>,
-- "[**********]" in the message text marks where the sender may put details.
CREATE TABLE TMCMD (
    MD001 VARCHAR(20) NOT NULL,       -- definition code (TMCMC.MC001)
    MD002 VARCHAR(4) NOT NULL,        -- version (TMCMC.MC002)
    MD003 VARCHAR(4) NOT NULL,        -- line
    MD004 VARCHAR(2) NOT NULL,        -- event
    MD005 VARCHAR(80) NOT NULL DEFAULT '', -- description
    MD006 VARCHAR(3) NOT NULL DEFAULT 'YNN', -- delivery: message, SMS, e-mail
    MD007 TEXT,                       -- template, see above; NULL while not set up
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MD001, MD002, MD003)
);
CREATE INDEX TMCMD_EVENT ON TMCMD (MD004);

-- Settings of the host's work-center object, one value per key:
-- VersionType and ProductID (what Manager answers), DefaultUser (who signs
-- on when the host is not told).
CREATE TABLE TMPRM (
    PM001 VARCHAR(40) NOT NULL,       -- key
    PM002 VARCHAR(200) NOT NULL DEFAULT '', -- value
    PM003 VARCHAR(80) NOT NULL DEFAULT '',  -- description
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (PM001)
);
