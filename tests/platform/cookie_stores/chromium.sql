-- A Chromium cookie store of schema version 24 ("Network\Cookies" of any profile), as
-- Chromium creates it, with cookies of a few sites. The values name their site, so a
-- test can look for what is left of a site anywhere in the file.
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
INSERT INTO meta VALUES('mmap_status','-1');
INSERT INTO meta VALUES('version','24');
INSERT INTO meta VALUES('last_compatible_version','24');
CREATE TABLE cookies(creation_utc INTEGER NOT NULL,host_key TEXT NOT NULL,top_frame_site_key TEXT NOT NULL,name TEXT NOT NULL,value TEXT NOT NULL,encrypted_value BLOB NOT NULL,path TEXT NOT NULL,expires_utc INTEGER NOT NULL,is_secure INTEGER NOT NULL,is_httponly INTEGER NOT NULL,last_access_utc INTEGER NOT NULL,has_expires INTEGER NOT NULL,is_persistent INTEGER NOT NULL,priority INTEGER NOT NULL,samesite INTEGER NOT NULL,source_scheme INTEGER NOT NULL,source_port INTEGER NOT NULL,last_update_utc INTEGER NOT NULL,source_type INTEGER NOT NULL,has_cross_site_ancestor INTEGER NOT NULL);
CREATE UNIQUE INDEX cookies_unique_index ON cookies(host_key, top_frame_site_key, has_cross_site_ancestor, name, path, source_scheme, source_port);
INSERT INTO cookies VALUES(13380000000000000,'.example.com','','sid','','value-of-example-1','/',13400000000000000,1,1,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0);
INSERT INTO cookies VALUES(13380000000000001,'.example.com','','pref','','value-of-example-2','/',13400000000000000,1,0,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0);
INSERT INTO cookies VALUES(13380000000000002,'www.example.com','','lang','','value-of-example-3','/',13400000000000000,1,0,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0);
INSERT INTO cookies VALUES(13380000000000003,'.notexample.com','','sid','','value-of-notexample','/',13400000000000000,1,1,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0);
INSERT INTO cookies VALUES(13380000000000004,'mail.bank.cn','','session','','value-of-bank-1','/',13400000000000000,1,1,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0);
INSERT INTO cookies VALUES(13380000000000005,'mail.bank.cn','','token','','value-of-bank-2','/',13400000000000000,1,1,13380000000000000,1,1,1,0,2,443,13380000000000000,0,0);
