inherited frmKVDialog: TfrmKVDialog
  Width = 360
  Height = 260
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'frmKVDialog'
  KeyPreview = True
  Position = poOwnerFormCenter
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnShow = FormShow
end
