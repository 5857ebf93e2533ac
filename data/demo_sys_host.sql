-- Settings of the demo host's work-center object.

INSERT INTO TMPRM (PM001, PM002, PM003, CREATOR, CREATE_DATE) VALUES
    ('VersionType', '1', '版本类型：1 标准版', 'DS', '20250101090000000'),
    ('ProductID', '1', '产品代号', 'DS', '20250101090000000'),
    ('DefaultUser', 'DS', '未指定用户时登录的用户', 'DS', '20250101090000000');
