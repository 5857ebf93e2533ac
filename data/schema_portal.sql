-- The portal's own database (Data/PORTAL.db of the demo installation): the
-- users the portal knows, per organisation (the ERP company code). The
-- portal service answers PORTAL.getAllUser from it.
CREATE TABLE PORTALUSER (
    USERID VARCHAR(40) NOT NULL,
    USERNAME VARCHAR(80) NOT NULL DEFAULT '',
    ORGANIZATION VARCHAR(20) NOT NULL,
    MAIL VARCHAR(120) NOT NULL DEFAULT '',
    ACTIVE CHAR(1) NOT NULL DEFAULT 'Y',
    PRIMARY KEY (ORGANIZATION, USERID)
);
